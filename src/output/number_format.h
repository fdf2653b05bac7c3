#pragma once
// The two number forms of the worlds and the scratch files, without printf.
#include <string>

namespace molworld {

// Appends v as printf's "%f" would: six decimals, no exponent.
void appendFixed(std::string& out, double v);

// Appends v as a default-state text stream (printf "%g") would: six
// significant digits, no trailing zeros, exponent only below 1e-4 or from 1e6.
void appendGeneral(std::string& out, double v);

// Appends v in plain decimal.
void appendInteger(std::string& out, long long v);

}  // namespace molworld
