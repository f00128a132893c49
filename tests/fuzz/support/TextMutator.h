// TextMutator: a libFuzzer custom mutation for text formats (JSON files, input scripts).
// Byte-level mutation seldom turns a well-formed "0.5" into "1e39"; half of the time this
// instead puts a value at the edge of a type's range (or a literal of another JSON kind) in
// place of a number or literal of the input, keeping the rest of the file as it was.
// A target opts in with
//
//   extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
//                                             unsigned seed) {
//       return fuzz::MutateText(data, size, maxSize, seed);
//   }
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

size_t MutateText(uint8_t* data, size_t size, size_t maxSize, unsigned seed);

}  // namespace fuzz
