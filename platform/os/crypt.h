// One-way password hashes (yescrypt through libxcrypt).
#pragma once
#include <string>

// A new salted hash of `password`, beginning with "$y$"; empty on failure.
std::string HashPassword(const char* password);
// True when `password` hashes to `stored` (a value made by HashPassword).
bool CheckPasswordHash(const char* password, const char* stored);
