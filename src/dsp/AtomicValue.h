#pragma once

#include <atomic>

namespace dsp_core
{
// A scalar that one thread writes while another reads it, with the manners of a plain value:
// it converts to and assigns from T and copies by value, so records holding it stay copyable.
// Loads and stores are relaxed: readers learn of a change through a version counter that is
// incremented (sequentially consistent) after the store, and that increment orders the store.
template <typename T>
class AtomicValue
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "the audio thread must never wait on it");

    AtomicValue() noexcept
        : value (T {})
    {
    }
    AtomicValue (T initial) noexcept
        : value (initial)
    {
    }
    AtomicValue (const AtomicValue& other) noexcept
        : value (other.load())
    {
    }

    AtomicValue& operator= (const AtomicValue& other) noexcept
    {
        store (other.load());
        return *this;
    }

    AtomicValue& operator= (T newValue) noexcept
    {
        store (newValue);
        return *this;
    }

    operator T() const noexcept { return load(); }

    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};
} // namespace dsp_core
