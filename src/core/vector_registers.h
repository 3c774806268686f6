// The vector registers a pass may run on: the widest the processor has, held
// to what the caller allows (passes offer every width, so that tests can run
// each one).
#pragma once

namespace zark {

enum class VectorRegisters { basic, r256, r512 };

// The widest registers the processor has among those the kernels are built
// for: 512-bit ones with AVX-512 F, DQ and VL, 256-bit ones with AVX2.
inline VectorRegisters processor_registers() {
    static const VectorRegisters widest = [] {
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
            __builtin_cpu_supports("avx512vl"))
            return VectorRegisters::r512;
        return __builtin_cpu_supports("avx2") ? VectorRegisters::r256 : VectorRegisters::basic;
    }();
    return widest;
}

// The registers a pass asked for `lanes` runs on; Lanes names the choices
// widest, at_most_256 and basic.
template <class Lanes>
VectorRegisters registers_for(Lanes lanes) {
    const VectorRegisters has = processor_registers();
    if (lanes == Lanes::widest && has == VectorRegisters::r512) return VectorRegisters::r512;
    if (lanes != Lanes::basic && has != VectorRegisters::basic) return VectorRegisters::r256;
    return VectorRegisters::basic;
}

}  // namespace zark
