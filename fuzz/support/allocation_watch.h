#pragma once

#include <cstddef>

// Fails the run (abort, so libFuzzer keeps the input) when a single
// allocation larger than a bound is asked for while a watch is on: the
// bounded decoders promise never to ask for more, whatever the bytes claim.
class AllocationWatch {
public:
    explicit AllocationWatch(size_t limitBytes);
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
};
