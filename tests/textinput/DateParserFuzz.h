// The fuzz entry point of the date parser: the fuzz harness calls it with
// arbitrary bytes; the tests run it over the seed inputs.
#pragma once

#include <cstddef>
#include <cstdint>

// Parses the bytes as UTF-8 text with the default locales. Always returns 0.
int QVFuzzDateParser(const uint8_t *data, size_t size);
