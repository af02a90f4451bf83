// Transforming functions: results that are a modified copy of their operand reuse the
// operand itself when it is a main-pool temporary that owns its bytes.
#include "runtime/core/error.h"
#include "runtime/strings/string_state.h"

#include <cstring>

namespace {

// The bytes [offset, offset + length) of s as a string the caller may change.
runtime_string* transform_operand(runtime_string* s, int32_t offset, int32_t length) {
    if (s->temporary && !s->fixed_length && !s->read_only && !s->in_conventional_memory) {
        s->data += offset;
        s->length = length;
        return s;
    }
    runtime_string* result = string_new(uint32_t(length), true);
    // string_new may have compacted the pool: read the operand's data only now.
    std::memcpy(result->data, s->data + offset, size_t(length));
    if (s->temporary) string_free(s);
    return result;
}

runtime_string* part(runtime_string* s, int32_t count, bool from_right) {
    if (!s || s->length < 0) return s;
    if (count < 0) {
        raise_error(error_illegal_function_call);
        return s;
    }
    if (s->length == 0 || count >= s->length) return s;
    return transform_operand(s, from_right ? s->length - count : 0, count);
}

runtime_string* change_case(runtime_string* s, uint8_t first, uint8_t last, int shift) {
    if (!s || s->length <= 0) return s;
    runtime_string* result = transform_operand(s, 0, s->length);
    for (int32_t i = 0; i < result->length; ++i)
        if (result->data[i] >= first && result->data[i] <= last)
            result->data[i] = uint8_t(result->data[i] + shift);
    return result;
}

} // namespace

runtime_string* string_left(runtime_string* s, int32_t count) { return part(s, count, false); }
runtime_string* string_right(runtime_string* s, int32_t count) { return part(s, count, true); }
runtime_string* string_upper(runtime_string* s) { return change_case(s, 'a', 'z', -32); }
runtime_string* string_lower(runtime_string* s) { return change_case(s, 'A', 'Z', 32); }
