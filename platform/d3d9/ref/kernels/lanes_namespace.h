// The code of this folder is compiled once per instruction set (SSE2, AVX2,
// AVX-512) into the same program, each time with its own compiler flags and
// into its own namespace, named by the build: d3d9::ref::isa_sse2 and so on.
// Every function, template and type here that depends on the flags must live
// in that namespace (or be local to its file): an inline function compiled
// with AVX-512 in one file and without it in another would otherwise be one
// symbol, and the linker would keep either copy for every caller.
#pragma once

#ifndef SERRIVUE_LANES_NAMESPACE
#error "lane code is built once per instruction set; see platform/d3d9/ref/kernels"
#endif
