// The chain marker at the end of the command line: it names a state file in the working
// directory that holds the directory to move to; the file is read and deleted and the marker
// leaves the command line. The name comes from outside input, so only a plain name counts.
#include "app/program/chain_start.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/strings/runtime_string.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string tag = "(unique-tag:=/@*$+-)chain"; // the last 12 characters name the file

struct chain_case {
    const char* name;
    std::string line;       // the command line
    std::string state_file; // written before the start, relative to the start directory
    std::string state_text; // its contents; "@target" stands for the target directory
    bool consumed;          // the file is gone and the working directory moved
    std::string line_after; // the command line afterwards
    bool moved;             // the working directory is the target afterwards
};

class chain_marker : public ::testing::TestWithParam<chain_case> {
  protected:
    void SetUp() override {
        strings_startup();
        original = fs::current_path();
        char pattern[] = "/tmp/chain_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = fs::path(pattern);
        start = root / "start";
        target = root / "target";
        fs::create_directories(start);
        fs::create_directories(target);
        fs::current_path(start);
    }
    void TearDown() override {
        fs::current_path(original);
        std::error_code ignored;
        fs::remove_all(root, ignored);
        startup.command_line = nullptr;
    }

    static void set_command_line(const std::string& text) {
        startup.command_line = string_new(static_cast<uint32_t>(text.size()), false);
        std::memcpy(startup.command_line->data, text.data(), text.size());
    }
    static std::string command_line_text() {
        return std::string(reinterpret_cast<const char*>(startup.command_line->data),
                           static_cast<size_t>(startup.command_line->length));
    }

    fs::path original, root, start, target;
};

TEST_P(chain_marker, is_consumed_only_when_whole_and_plain) {
    const chain_case& c = GetParam();
    fs::path state_path;
    if (!c.state_file.empty()) {
        state_path = start / c.state_file;
        fs::create_directories(state_path.parent_path());
        std::string text = c.state_text;
        if (size_t at = text.find("@target"); at != std::string::npos)
            text.replace(at, 7, target.string());
        std::ofstream(state_path, std::ios::binary) << text;
    }
    set_command_line(c.line);

    consume_chain_marker();

    EXPECT_EQ(command_line_text(), c.line_after);
    EXPECT_EQ(fs::current_path(), c.moved ? target : start);
    if (!c.state_file.empty()) {
        EXPECT_EQ(fs::exists(state_path), !c.consumed) << "state file " << state_path;
    }
}

const chain_case chain_cases[] = {
    {"alone", tag + "123.tmp", "chain123.tmp", "@target\r\n", true, "", true},
    {"after_a_blank", "one two " + tag + "123.tmp", "chain123.tmp", "@target", true, "one two",
     true},
    {"without_a_blank", "one" + tag + "123.tmp", "chain123.tmp", "@target\n", true, "one", true},
    // A missing file or a directory that is gone leaves the program where it is.
    {"missing_file", "x " + tag + "123.tmp", "", "", true, "x", false},
    {"directory_gone", tag + "123.tmp", "chain123.tmp", "@target/gone\n", true, "", false},
    // Names that would reach outside the working directory are not followed.
    {"slash", "x " + tag + "/ab.tmp", "chain/ab.tmp", "@target", false, "x " + tag + "/ab.tmp",
     false},
    {"backslash", "x " + tag + "\\ab.tmp", "chain\\ab.tmp", "@target", false,
     "x " + tag + "\\ab.tmp", false},
    // Not a marker at all: the line stays as it is.
    {"too_short", tag.substr(1) + "123.tmp", "chain123.tmp", "@target", false,
     tag.substr(1) + "123.tmp", false},
    {"name_only", "chain123.tmp", "chain123.tmp", "@target", false, "chain123.tmp", false},
    {"wrong_suffix", tag + "123.txt", "chain123.txt", "@target", false, tag + "123.txt", false},
    {"wrong_tag", "(unique-tag:=/@*$+-)chaim123.tmp", "chaim123.tmp", "@target", false,
     "(unique-tag:=/@*$+-)chaim123.tmp", false},
    {"empty", "", "", "", false, "", false},
};

INSTANTIATE_TEST_SUITE_P(cases, chain_marker, ::testing::ValuesIn(chain_cases),
                         [](const ::testing::TestParamInfo<chain_case>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
