/*
 * Compares the size of each allocation the sanitizer reports with one process-wide limit, which a
 * watch sets when built and puts back to 0, meaning off, when destroyed.
 */
#include "allocation_watch.h"

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Read inside the allocator's hook: plain atomics, nothing that allocates.
std::atomic<size_t>& watchedLimit()
{
    static std::atomic<size_t> limit{0};
    return limit;
}

void onMalloc(const volatile void*, size_t size)
{
    const size_t limit = watchedLimit().load(std::memory_order_relaxed);
    if (limit != 0 && size > limit) {
        std::fprintf(stderr, "AllocationWatch: one allocation of %zu bytes, the bound is %zu\n", size, limit);
        std::abort();
    }
}

void onFree(const volatile void*)
{
}

bool installHooks()
{
    return __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
}

} // namespace

AllocationWatch::AllocationWatch(size_t limitBytes)
{
    // The hooks stay in for the rest of the process, so only the first watch installs them.
    static const bool installed = installHooks();
    if (!installed)
        std::abort();
    watchedLimit().store(limitBytes);
}

AllocationWatch::~AllocationWatch()
{
    // Goes to 0, not to an earlier limit, so watches must not overlap.
    watchedLimit().store(0);
}
