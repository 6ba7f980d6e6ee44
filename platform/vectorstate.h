// Keeping the CPU's vector state clean for the code that follows.
//
// On CPUs with wide AES instructions Qt's hashing of strings (every
// seeded QHash look-up) can return with the upper halves of the AVX
// registers still in use. Until something clears them, each switch
// between SSE code (ours) and AVX code (the C library's memory and string
// routines) stalls: a PDF export whose fonts were looked up that way ran
// two to three times slower. Code that looks strings up just before such
// work clears the state after the look-up.
#pragma once

namespace bralvo::platform {

// Clears the upper halves of the AVX registers; nothing where the CPU
// has no AVX. Costs a cycle or two.
void clearUpperVectorState();

} // namespace bralvo::platform
