#pragma once
// Each target here is one function that takes any bytes and must neither crash nor trip a
// sanitizer. libFuzzer calls it in the fuzz build; FuzzReplay.cpp calls it on committed files in
// the normal build, so every crash found once stays fixed.
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace Fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A broken invariant: says which and stops the process, so the fuzzer keeps the input.
[[noreturn]] void Violated(std::string_view what);

}  // namespace Fuzz
