#pragma once

#include <atomic>

// A plain field that one thread writes and another reads without a lock
// (status bytes, poll ticks). Relaxed ordering is enough: each value stands
// on its own and the lists around it have their own mutexes.
template <typename T>
class SharedValue
{
public:
    SharedValue(T v = T()) : m_v(v) {}
    SharedValue(const SharedValue &o) : m_v(o.load()) {}
    SharedValue &operator=(const SharedValue &o)
    {
        store(o.load());
        return *this;
    }
    SharedValue &operator=(T v)
    {
        store(v);
        return *this;
    }
    operator T() const { return load(); }
    T load() const { return m_v.load(std::memory_order_relaxed); }
    void store(T v) { m_v.store(v, std::memory_order_relaxed); }

private:
    std::atomic<T> m_v;
};
