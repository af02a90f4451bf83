// Random sequences of string operations on both arenas, checked after every step against
// plain std::string values and the structural invariants of the arenas.
#include "tests/fuzz/string_steps.h"

#include "runtime/strings/static_area.h"
#include "runtime/strings/strings_memory.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace {

// Pairs a runtime string with a std::string that holds the bytes the string must contain.
struct tracked {
    runtime_string* s;
    std::string model;
};

// These caps keep assigned values at most 3000 bytes for conventional variables and 80000 for main
// ones. limited cuts longer values to the cap.
constexpr size_t conventional_cap = 3000;
constexpr size_t main_cap = 80000;
// Extra room left free in the main pool beyond the 100-byte margin when pressure fills it.
constexpr size_t pool_slack_bytes = 32;

// The run must never end in a critical error; say so instead of ending quietly.
void report_critical(int32_t code) {
    std::fprintf(stderr, "critical error %d during the model run\n", code);
    std::abort();
}

// Owns every variable and tracked temporary. step changes the runtime and the models together, and
// check compares them after every step.
class string_model {
  public:
    // content_ is seeded from one input word, so string contents come from the generator while the
    // input bytes choose the operations and sizes.
    explicit string_model(fuzz_input& input) : input_(input), content_(input.word()) {
        // The observer is installed before startup, so a critical error during startup also
        // aborts.
        strings_test_set_critical_observer(report_critical);
        strings_startup();
        static_area_init();
        // Makes six empty main variables and five empty conventional variables, giving fifteen
        // variables with the four fixed ones.
        for (int i = 0; i < 6; ++i)
            main_vars_.push_back({string_new(0, false), ""});
        for (int i = 0; i < 5; ++i)
            conventional_vars_.push_back({string_new_conventional(0, false), ""});
        // The fixed strings live in the static area and are filled with spaces. Their data
        // pointers are recorded so check can confirm they never move.
        for (int32_t length : {1, 4, 17, 40}) {
            runtime_string* s = string_new_fixed(static_alloc(size_t(length)), length, false);
            std::memset(s->data, ' ', size_t(length));
            fixed_vars_.push_back({s, std::string(size_t(length), ' ')});
            fixed_data_.push_back(s->data);
        }
    }

    // Each iteration runs step then check. The loop ends at max_steps, when the input is empty, or
    // at the first failure. Take-overs are summed per step, and relocations and in-place growths
    // are read once at the end.
    string_run_counts run(int max_steps) {
        string_run_counts counts;
        size_t pool_size = strings_test_main_pool().size;
        for (int i = 0; i < max_steps && !input_.empty() && !::testing::Test::HasFailure(); ++i) {
            step();
            check(i);
            counts.take_overs += take_overs_;
            take_overs_ = 0;
        }
        counts.relocations = relocations_;
        counts.in_place = in_place_;
        // Reports whether the main pool ended larger than it started.
        counts.pool_grown = strings_test_main_pool().size > pool_size;
        return counts;
    }

  private:
    fuzz_input& input_;
    std::mt19937 content_; // the bytes of the strings: their values matter less than their sizes
    bool grown_ = false;
    std::vector<tracked> main_vars_, conventional_vars_, fixed_vars_;
    std::vector<uint8_t*> fixed_data_;
    std::vector<tracked> temps_; // every live temporary
    std::deque<std::string> literals_;
    int take_overs_ = 0;
    int relocations_ = 0;
    int in_place_ = 0;

    // pick(n) returns a value from 0 to n-1, and chance(k) is true about one time in k.
    size_t pick(size_t n) { return input_.below(uint32_t(n)); }
    bool chance(size_t one_in) { return pick(one_in) == 0; }

    // Each generator word yields four bytes, low byte first. Text mode maps a byte to one of 58
    // characters from 'A'. For example, byte 200 gives 200 % 58 = 26, which is '['.
    std::string random_bytes(size_t length, bool text) {
        std::string bytes(length, '\0');
        uint32_t word = 0;
        for (size_t i = 0; i < length; ++i) {
            if (i % 4 == 0) word = uint32_t(content_());
            auto byte = uint8_t(word >> (8 * (i % 4)));
            bytes[i] = text ? char('A' + byte % 58) : char(byte);
        }
        return bytes;
    }

    size_t random_length() {
        // One call in twelve gives a length from 20000 to 99999.
        if (chance(12)) return 20000 + pick(80000); // large: forces compaction and pool growth
        // Otherwise one call in four gives a length under 120, and the rest give lengths under 12.
        return chance(4) ? pick(120) : pick(12);
    }

    // An already tracked string only gets its model updated. A new string is tracked only if it is
    // temporary, so variables never enter temps_.
    void remember(runtime_string* s, std::string model) {
        for (tracked& t : temps_)
            if (t.s == s) {
                t.model = std::move(model);
                return;
            }
        if (s->temporary) temps_.push_back({s, std::move(model)});
    }

    // Removes every entry for s. The string itself is not freed here.
    void forget(const runtime_string* s) {
        temps_.erase(std::remove_if(temps_.begin(), temps_.end(),
                                    [s](const tracked& t) { return t.s == s; }),
                     temps_.end());
    }

    // Chooses evenly among all variables and returns a reference, so the caller can update that
    // variable's model in place.
    tracked& any_variable() {
        size_t i = pick(main_vars_.size() + conventional_vars_.size() + fixed_vars_.size());
        if (i < main_vars_.size()) return main_vars_[i];
        i -= main_vars_.size();
        if (i < conventional_vars_.size()) return conventional_vars_[i];
        return fixed_vars_[i - conventional_vars_.size()];
    }

    // Each literal stays in the deque for the whole run, and push_back on a deque does not move
    // elements already stored.
    tracked literal() {
        bool text = chance(2);
        literals_.push_back(random_bytes(pick(40), text));
        const std::string& l = literals_.back();
        // Text bytes range from 'A' to 'A'+57 and contain no zero byte, so c_str has the right
        // length. Raw bytes are passed with an explicit length.
        runtime_string* s =
            text ? string_from_text(l.c_str())
                 : string_from_bytes(reinterpret_cast<const uint8_t*>(l.data()), int32_t(l.size()));
        remember(s, l);
        return {s, l};
    }

    tracked fresh(bool conventional) {
        // Conventional lengths are under 600 one time in three, otherwise under 40. Main lengths
        // come from random_length.
        size_t length = conventional ? pick(chance(3) ? 600 : 40) : random_length();
        std::string bytes = random_bytes(length, false);
        runtime_string* s =
            conventional ? conventional_string(bytes, true) : main_string(bytes, true);
        remember(s, bytes);
        return {s, bytes};
    }

    // Expects that joining with an empty operand returns the other operand itself. Otherwise the
    // result is a new string and both operands are consumed.
    tracked concat(int depth) {
        tracked a = chance(3) ? any_variable() : expression(depth + 1);
        tracked b = chance(3) ? any_variable() : expression(depth + 1);
        runtime_string* r = string_concat(a.s, b.s);
        // b is tested first, so when both operands are empty the expected result is a.
        if (b.model.empty()) {
            EXPECT_EQ(r, a.s);
            return a;
        }
        if (a.model.empty()) {
            EXPECT_EQ(r, b.s);
            return b;
        }
        forget(a.s);
        forget(b.s);
        remember(r, a.model + b.model);
        return {r, a.model + b.model};
    }

    // One transforming function applied to a; kind 0 left, 1 right, 2 upper, 3 lower.
    tracked transform(tracked a, size_t kind, size_t count) {
        // Predicts whether the runtime may reuse a's storage. That is allowed only for a temporary
        // that is writable, variable-length and in the main arena.
        bool in_place =
            a.s->temporary && !a.s->read_only && !a.s->fixed_length && !a.s->in_conventional_memory;
        std::string model = a.model;
        // Some inputs need no change, for example an empty string, or left("abc", 5), which keeps
        // all three bytes.
        bool unchanged = model.empty() || (kind < 2 && count >= model.size());
        runtime_string* r = nullptr;
        if (kind == 0) {
            r = string_left(a.s, int32_t(count));
            model = model.substr(0, std::min(count, model.size()));
        } else if (kind == 1) {
            r = string_right(a.s, int32_t(count));
            // right keeps the last min(count, size) bytes. For example, right("hello", 2) gives
            // "lo".
            model = model.substr(model.size() - std::min(count, model.size()));
        } else {
            r = kind == 2 ? string_upper(a.s) : string_lower(a.s);
            // Only ASCII letters change case. Other bytes, including those of 128 and above, are
            // left as they are.
            for (char& c : model)
                if (kind == 2 ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z'))
                    c = char(c + (kind == 2 ? -32 : 32));
        }
        // When the result is a new string, a was consumed and is no longer tracked.
        if (unchanged || in_place) {
            EXPECT_EQ(r, a.s);
        } else {
            EXPECT_NE(r, a.s);
            forget(a.s);
        }
        remember(r, model);
        return {r, model};
    }

    // A procedure: locals in both arenas and in the static area, a statement that frees
    // its temporaries, and a result made temporary on return.
    tracked procedure(int depth) {
        // The three marks are taken first so the temporaries, static space and conventional
        // descriptors made inside can be rolled back afterwards.
        int32_t temporaries = temporary_mark();
        uint8_t* static_point = static_mark();
        int32_t descriptors = conventional_descriptor_mark();
        runtime_string* local_main = string_new(0, false);
        runtime_string* local_conventional = string_new_conventional(0, false);
        runtime_string* local_fixed = string_new_fixed(static_alloc(6), 6, false);
        // Each local receives a value limited to the cap of its own arena.
        tracked a = limited(expression(depth + 1), main_cap);
        assign_model(local_main, a);
        tracked b = limited(expression(depth + 1), conventional_cap);
        assign_model(local_conventional, b);
        tracked c = expression(depth + 1);
        assign_model(local_fixed, c);
        // The 6-byte fixed local holds the value padded with spaces and then cut. For example,
        // "ab" becomes "ab    " and "abcdefgh" becomes "abcdef".
        std::string fixed_model = (c.model + std::string(6, ' ')).substr(0, 6);
        // Frees the body's temporaries, while the locals keep their values.
        free_statement(temporaries);
        runtime_string* result = string_new(0, false);
        runtime_string* joined =
            string_concat(string_concat(local_main, local_conventional), local_fixed);
        std::string model = a.model + b.model + fixed_model;
        string_assign(result, joined);
        string_free(local_main);
        string_free(local_conventional);
        string_free(local_fixed);
        // The static area is restored only after local_fixed is freed, and the mark must come back
        // exactly as it was.
        static_restore(static_point);
        conventional_descriptor_restore(descriptors);
        EXPECT_EQ(static_mark(), static_point);
        // The result becomes temporary so the caller's statement frees it, as a function return
        // would.
        string_make_temporary(result);
        remember(result, model);
        return {result, model};
    }

    tracked expression(int depth = 0) {
        // Below depth 2 only cases 0 to 2 are possible: literals and fresh strings, which end the
        // recursion.
        switch (pick(depth > 2 ? 3 : 8)) {
        case 0:
            return literal();
        case 1:
            return fresh(false);
        case 2:
            return fresh(true);
        case 3:
        case 4:
            return concat(depth);
        case 5:
            return any_variable();
        case 6: {
            tracked a = expression(depth + 1);
            // Counts can go up to size+2, so left and right are tried with counts past the end.
            return transform(a, pick(4), pick(a.model.size() + 3));
        }
        default:
            return chance(4) ? procedure(depth) : transform(expression(depth + 1), pick(4), 5);
        }
    }

    // A value over the cap is cut to exactly cap bytes, keeping either the left or the right part
    // as the input chooses.
    tracked limited(tracked a, size_t cap) {
        return a.model.size() > cap ? transform(a, pick(2), cap) : a;
    }

    // Drops the models of temporaries whose index is at or above mark, then frees them in the
    // runtime. free_temporaries must hand back its second argument, here 77.
    void free_statement(int32_t mark) {
        temps_.erase(
            std::remove_if(temps_.begin(), temps_.end(),
                           [mark](const tracked& t) { return t.s->temporary_index >= mark; }),
            temps_.end());
        EXPECT_EQ(free_temporaries(mark, 77), 77);
    }

    // destination = source, keeping the model of a destination this run does not track.
    std::string assign_model(runtime_string* destination, const tracked& source) {
        // A temporary source is used up by the assignment unless it is assigned to itself.
        bool consumed = source.s->temporary && source.s != destination;
        // Predicts a take-over. The destination adopts the source's buffer, with no copy, when
        // both are variable-length, the source is writable, and both are in the same arena.
        bool take_over = consumed && !source.s->fixed_length && !source.s->read_only &&
                         !destination->fixed_length &&
                         source.s->in_conventional_memory == destination->in_conventional_memory;
        uint8_t* source_data = source.s->data;
        uint8_t* old_data = destination->data;
        // Growth is counted as in place when the data pointer stays the same, otherwise as a
        // relocation.
        bool longer = source.s->length > destination->length;
        EXPECT_EQ(string_assign(destination, source.s), destination);
        if (take_over) {
            EXPECT_EQ(destination->data, source_data) << "take-over moves no bytes";
            ++take_overs_;
        } else if (longer && !destination->fixed_length) {
            ++(destination->data == old_data ? in_place_ : relocations_);
        }
        if (consumed) forget(source.s);
        // A variable-length destination holds the source model exactly. A fixed one is padded with
        // spaces or cut to its own length.
        if (!destination->fixed_length) return source.model;
        size_t length = size_t(destination->length);
        return (source.model + std::string(length, ' ')).substr(0, length);
    }

    void assign_to(tracked& variable, tracked source) {
        // The cap is chosen by the destination's arena.
        size_t cap = variable.s->in_conventional_memory ? conventional_cap : main_cap;
        variable.model = assign_model(variable.s, limited(source, cap));
    }

    // Fills the room left in an arena with a string that is freed at once while a small
    // temporary after it stays: the arena is full of free space and the next allocation
    // that does not fit compacts it.
    void pressure(bool conventional) {
        string_arena_view arena =
            conventional ? strings_test_conventional_area() : strings_test_main_pool();
        size_t room = arena.size - arena.used;
        // Runs only when the free room is between 200 bytes and 4 MiB.
        if (room < 200 || room > (size_t(4) << 20)) return;
        // The filler leaves about 100 bytes for the small tail. For example, 1000 free bytes in
        // the main pool give a filler of 1000 - 100 - 32 = 868.
        size_t filler_length = room - 100 - (conventional ? 0 : pool_slack_bytes);
        runtime_string* filler = conventional
                                     ? string_new_conventional(uint32_t(filler_length), false)
                                     : string_new(uint32_t(filler_length), false);
        std::string bytes = random_bytes(pick(50), false);
        runtime_string* tail =
            conventional ? conventional_string(bytes, true) : main_string(bytes, true);
        remember(tail, bytes);
        // Freeing the filler leaves a hole in front of the live tail, so the arena holds free
        // space it cannot use until it compacts.
        string_free(filler);
    }

    // A variable larger than the whole pool: growth with every live string rebased.
    void grow_pool() {
        // The string is 1000 bytes larger than the whole pool, so the pool must grow to hold it.
        std::string bytes = random_bytes(strings_test_main_pool().size + 1000, false);
        tracked big{main_string(bytes, true), bytes};
        remember(big.s, bytes);
        // The big temporary is consumed by being assigned to main variable 0, which keeps it live
        // across later steps.
        main_vars_[0].model = assign_model(main_vars_[0].s, big);
    }

    void step() {
        // This happens at most once per run, with a one in 400 chance on each step.
        if (!grown_ && chance(400)) {
            grown_ = true;
            grow_pool();
            return;
        }
        switch (pick(11)) {
        case 10:
            pressure(chance(2));
            break;
        case 0:
        case 1:
        case 2:
            assign_to(any_variable(), expression());
            break;
        case 3:
        case 4: { // variable = variable + expression: growth in place or relocation
            tracked& variable = any_variable();
            tracked right = expression();
            runtime_string* joined = string_concat(variable.s, right.s);
            tracked sum{joined, variable.model + right.model};
            // Only a new string is tracked. If concat returned one of its operands because the
            // other was empty, nothing changes.
            if (joined != variable.s && joined != right.s) {
                forget(right.s);
                remember(joined, sum.model);
            }
            assign_to(variable, sum);
            break;
        }
        case 5: { // a comparison leaves its operands for the statement's end
            tracked a = expression();
            // Half the time a is compared with itself.
            tracked b = chance(2) ? a : expression();
            // The runtime reports true as -1 and false as 0.
            EXPECT_EQ(string_equal(a.s, b.s), a.model == b.model ? -1 : 0);
            EXPECT_EQ(string_not_equal(a.s, b.s), a.model != b.model ? -1 : 0);
            break;
        }
        case 6: { // a variable freed and made again
            bool conventional = chance(2);
            auto& variables = conventional ? conventional_vars_ : main_vars_;
            tracked& variable = variables[pick(variables.size())];
            // The old string is freed and replaced by a new empty one of the same arena, and the
            // model resets to "".
            string_free(variable.s);
            variable = {conventional ? string_new_conventional(0, false) : string_new(0, false),
                        ""};
            break;
        }
        case 7: // a temporary freed out of order
            if (!temps_.empty()) {
                // The temporary is picked at random, so it is usually not the most recent one.
                runtime_string* s = temps_[pick(temps_.size())].s;
                forget(s);
                string_free(s);
            }
            break;
        case 8:
            // Marking at a live temporary's index frees it and every later temporary. With none
            // left, the mark is 1.
            free_statement(temps_.empty() ? 1 : temps_[pick(temps_.size())].s->temporary_index);
            break;
        default:
            free_statement(1);
            break;
        }
        // If more than 60 temporaries are tracked, all of them are freed so the list stays short.
        if (temps_.size() > 60) free_statement(1);
    }

    void check_values(const std::vector<tracked>& values, const char* what, int step) {
        for (const tracked& t : values) {
            // A negative length means the string was released while still tracked. The ASSERT
            // stops before memcmp reads its data.
            ASSERT_GE(t.s->length, 0) << what << " released, step " << step;
            bool same = size_t(t.s->length) == t.model.size() &&
                        std::memcmp(t.s->data, t.model.data(), t.model.size()) == 0;
            EXPECT_TRUE(same) << what << ", step " << step << ": \"" << bytes_of(t.s).substr(0, 80)
                              << "\" should be \"" << t.model.substr(0, 80) << "\"";
        }
    }

    // The strings found by walking each arena and the temporary list must equal exactly the sets
    // derived from the tracked models.
    void check(int step) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::set<const runtime_string*> main_live = check_arena(strings_test_main_pool(), false);
        std::set<const runtime_string*> conventional_live =
            check_arena(strings_test_conventional_area(), true);
        std::set<const runtime_string*> temporary_live = check_temporaries();

        // The conventional arena also holds the three shared strings.
        std::set<const runtime_string*> main_expected,
            conventional_expected{shared_strings.empty_string, shared_strings.blank_string,
                                  shared_strings.unknown_opcode_string};
        std::set<const runtime_string*> temporary_expected;
        for (const tracked& t : main_vars_)
            main_expected.insert(t.s);
        for (const tracked& t : conventional_vars_)
            conventional_expected.insert(t.s);
        for (const tracked& t : temps_) {
            temporary_expected.insert(t.s);
            // Read-only and fixed-length temporaries are not expected to live in either arena.
            if (!t.s->read_only && !t.s->fixed_length)
                (t.s->in_conventional_memory ? conventional_expected : main_expected).insert(t.s);
        }
        EXPECT_EQ(main_live, main_expected);
        EXPECT_EQ(conventional_live, conventional_expected);
        EXPECT_EQ(temporary_live, temporary_expected);

        check_values(main_vars_, "main variable", step);
        check_values(conventional_vars_, "conventional variable", step);
        check_values(fixed_vars_, "fixed variable", step);
        check_values(temps_, "temporary", step);
        // Fixed variables are written in place. Their data never moves.
        for (size_t i = 0; i < fixed_vars_.size(); ++i)
            EXPECT_EQ(fixed_vars_[i].s->data, fixed_data_[i]);
        for (const tracked& t : conventional_vars_)
            EXPECT_NE(t.s->conventional_descriptor, nullptr);
        // The shared strings must keep their contents whatever the steps did.
        EXPECT_EQ(bytes_of(shared_strings.blank_string), " ");
        EXPECT_EQ(bytes_of(shared_strings.unknown_opcode_string), "Unknown Opcode (  )");
    }
};

} // namespace

// Each input gets a fresh model, whose constructor starts the arenas.
string_run_counts string_steps::run(fuzz_input& input, int max_steps) {
    string_model model(input);
    return model.run(max_steps);
}
