#pragma once

#include <string>

namespace velk::json {

// Texts of floating-point numbers. Every variant starts from the shortest
// decimal digits that read back as the same value (of the float's own
// width) and differs only in layout. Let E be the decimal exponent of the
// first significant digit. "Plain" is positional notation; a negative value
// (negative zero included) starts with "-".

// JSON text with a signed exponent, 64-bit: plain for E from -5 to 15 with
// at least one digit after the point (1.0, 1000000000000000.0, 0.00001),
// else d[.ddd]e+E or e-E (1e+16, 1e-6, 1.5e-7). Not finite: null.
std::string f64_json_text(double value);
// The same text appended to `out`.
void append_f64_json_text(std::string& out, double value);

// JSON text with a signed exponent, 32-bit: as f64_json_text with the
// digits of the 32-bit value and the plain range E from -6 to 12 (0.7,
// 1e+13, 1e-7).
std::string f32_json_text(float value);
// The same text appended to `out`.
void append_f32_json_text(std::string& out, float value);

// A float found by a reader, as its messages show it ("floating point
// `1.5`"): as f64_json_text but a positive exponent has no sign (5.0, 1e16,
// 1e21, 1.5e-7). Not finite: NaN, inf, -inf.
std::string f64_found_text(double value);

// YAML scalar, 64-bit: the layout of f64_found_text (1e16, 1.5e-7). Not
// finite: .nan, .inf, -.inf.
std::string f64_yaml_text(double value);

// YAML scalar, 32-bit: as f32_json_text but a positive exponent has no sign
// (0.7, 1e13). Not finite: .nan, .inf, -.inf.
std::string f32_yaml_text(float value);

// Value texts that never use an exponent: always plain, a whole value
// keeping ".0" (5.0, -0.0, 1e21 as 1000000000000000000000.0). Not finite:
// NaN, inf, -inf.
std::string f64_plain_text(double value);

// Numbers quoted in messages: always plain with no fraction on a whole value
// (5, 0.25, -0). Not finite: NaN, inf, -inf.
std::string f64_message_text(double value);

// Canonical JSON, 64-bit: the Number-to-String layout of ECMAScript (1, 1.5,
// 0.000001, 1e+21, 1e-7); zero of either sign is 0. Not finite: null.
std::string f64_ecmascript_text(double value);

}  // namespace velk::json
