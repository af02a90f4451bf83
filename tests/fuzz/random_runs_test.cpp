// The bodies of the fuzz targets as unit tests: long runs on seeded random bytes, and every
// committed corpus input, so that every build runs them without the fuzzer.
#include "tests/fuzz/extended_steps.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/fuzz/keyboard_steps.h"
#include "tests/fuzz/printing_steps.h"
#include "tests/fuzz/screen_steps.h"
#include "tests/fuzz/string_steps.h"

#include "runtime/strings/strings_memory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Lists the regular files in the target's corpus directory, sorted so the order does not depend on
// the filesystem; a missing directory sets failure instead of throwing and leaves the list empty.
std::vector<std::filesystem::path> corpus_of(const char* target) {
    std::vector<std::filesystem::path> files;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(MANDEL_FUZZ_CORPUS) / target, failure))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> bytes_of_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file, zero bytes and whitespace included.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs every input of the target's corpus on a fresh fixture.
template <class steps> void run_corpus(const char* target) {
    std::vector<std::filesystem::path> files = corpus_of(target);
    // An empty list fails, so a wrong MANDEL_FUZZ_CORPUS path cannot pass silently.
    ASSERT_FALSE(files.empty()) << "no corpus for " << target << " in " << MANDEL_FUZZ_CORPUS;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        std::vector<uint8_t> bytes = bytes_of_file(file);
        // A fresh fuzz_session for each file runs the fixture's SetUp and TearDown around each
        // input, so inputs share no state.
        fuzz_session<steps> session;
        fuzz_input input(bytes);
        session.run(input);
        // Stops at the first failing file; SCOPED_TRACE names it in the report.
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(fuzz_corpus, keyboard) { run_corpus<keyboard_steps>("keyboard"); }
TEST(fuzz_corpus, strings) { run_corpus<string_steps>("strings"); }
TEST(fuzz_corpus, printing) { run_corpus<printing_steps>("printing"); }
TEST(fuzz_corpus, screens) { run_corpus<screen_steps>("screens"); }
TEST(fuzz_corpus, extended) { run_corpus<extended_steps>("extended"); }

TEST_F(keyboard_steps, random_input_keeps_the_state_valid) {
    // A fixed seed makes the run repeat exactly; its length bounds the number of steps.
    std::vector<uint8_t> bytes = seeded_bytes(20240607, 48000);
    fuzz_input input(bytes);
    run(input);
}

TEST_F(printing_steps, printing_never_writes_outside_the_page) {
    std::vector<uint8_t> bytes = seeded_bytes(20261216, 400000);
    fuzz_input input(bytes);
    run(input);
}

TEST_F(screen_steps, random_screen_operations_keep_the_image_table_valid) {
    std::vector<uint8_t> bytes = seeded_bytes(3303, 60000);
    fuzz_input input(bytes);
    run(input);
}

// The same steps, run once for each seed given below.
class string_model_run : public string_steps, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(string_model_run, matches_plain_strings_and_keeps_the_arenas_in_order) {
    constexpr int steps = 2500;
    std::vector<uint8_t> bytes = seeded_bytes(GetParam(), 400000);
    fuzz_input input(bytes);
    // run stops after the given number of steps; 400000 bytes must outlast them, as the next
    // assertion checks.
    string_run_counts counts = run(input, steps);
    ASSERT_FALSE(input.empty()) << "the run stopped before step " << steps;
    // The run is only worth something if it reached the hard paths.
    string_compaction_counts compactions = strings_test_compactions();
    // Thresholds that a run missing the compaction paths would fail.
    EXPECT_GT(compactions.main_pool, 10);
    EXPECT_GT(compactions.conventional_area, 10);
    EXPECT_TRUE(counts.pool_grown);
    EXPECT_GT(counts.take_overs, 100);
    EXPECT_GT(counts.relocations, 30);
    EXPECT_GT(counts.in_place, 100);
}

INSTANTIATE_TEST_SUITE_P(seeds, string_model_run, ::testing::Values(1u, 20240607u, 77u, 4242u));

} // namespace
