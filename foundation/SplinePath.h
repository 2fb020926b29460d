#pragma once
// A key-framed curve: keys of value and tangent, each segment a cubic
// Hermite piece over the local parameter 0..1. One path per animated
// quantity (x, y, scale, angle).
#include <cstddef>
#include <vector>

template <typename T>
class SplinePath {
public:
    struct Key {
        T value;
        T tangent;
    };

    // The tangent starts as the value itself; CalculateGradient replaces it.
    void addKey(const T& value) { keys_.push_back(Key{value, value}); }

    // Catmull-Rom tangents. A closed path gets a copy of its first key
    // appended (every call), so that it returns to its start.
    void CalculateGradient(bool closed)
    {
        if (keys_.empty())
            return;
        if (closed) {
            keys_.push_back(keys_.front());
            const size_t n = keys_.size();
            keys_[0].tangent = T(0.5) * ((keys_[1].value - keys_[0].value) +
                                         (keys_[0].value - keys_[n - 2].value));
            keys_[n - 1].tangent = keys_[0].tangent;
        } else {
            if (keys_.size() < 2)
                return;
            const size_t n = keys_.size();
            keys_[0].tangent = keys_[1].value - keys_[0].value;
            keys_[n - 1].tangent = keys_[n - 1].value - keys_[n - 2].value;
        }
        for (size_t i = 1; i + 1 < keys_.size(); ++i)
            keys_[i].tangent = T(0.5) * ((keys_[i].value - keys_[i - 1].value) +
                                         (keys_[i + 1].value - keys_[i].value));
    }

    // Value on segment `index` at local parameter t (not clamped: outside
    // 0..1 the segment's cubic goes on). A segment that does not exist
    // answers 0, so a script passing a bad index reads nothing out of range.
    T getFrame(int index, float t) const
    {
        if (!ValidSegment(index))
            return T(0);
        const Key& k0 = keys_[index];
        const Key& k1 = keys_[index + 1];
        const float t2 = t * t;
        const float t3 = t2 * t;
        return (2 * t3 - 3 * t2 + 1) * k0.value + (t3 - 2 * t2 + t) * k0.tangent +
               (-2 * t3 + 3 * t2) * k1.value + (t3 - t2) * k1.tangent;
    }

    T getGradient(int index, float t) const
    {
        if (!ValidSegment(index))
            return T(0);
        const Key& k0 = keys_[index];
        const Key& k1 = keys_[index + 1];
        const float t2 = t * t;
        return 6 * (t - t2) * (k1.value - k0.value) + (3 * t2 - 4 * t + 1) * k0.tangent +
               (3 * t2 - 2 * t) * k1.tangent;
    }

    // 0..1 spans the whole path; at or past the end the last key's value.
    T getGlobalFrame(float t) const
    {
        int segment = 0;
        float local = 0;
        if (keys_.empty())
            return T(0);
        if (!Locate(t, segment, local))
            return keys_.back().value;
        return getFrame(segment, local);
    }

    // At or past the end the last key's tangent.
    T getGlobalGradient(float t) const
    {
        int segment = 0;
        float local = 0;
        if (keys_.empty())
            return T(0);
        if (!Locate(t, segment, local))
            return keys_.back().tangent;
        return getGradient(segment, local);
    }

    int getSectors() const { return static_cast<int>(keys_.size()) - 1; }

    void Clear()
    {
        keys_.clear();
        keys_.shrink_to_fit();
    }

    // Forgets the keys and keeps their room, for a path built again and again.
    void ClearKeys() { keys_.clear(); }

    const std::vector<Key>& Keys() const { return keys_; }

private:
    bool ValidSegment(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) + 1 < keys_.size();
    }

    // Finds the segment and local parameter of global t; false when t lies
    // at or past the end (or the path has a single key). Before the start
    // the first segment is extrapolated.
    bool Locate(float t, int& segment, float& local) const
    {
        const int sectors = getSectors();
        if (sectors < 1)
            return false;
        const float scaled = sectors * t;
        // Compared as a float first, so huge t never overflows the int.
        if (!(scaled < static_cast<float>(sectors)))
            return false;
        if (scaled < 0) {
            segment = 0;
            local = scaled;
            return true;
        }
        segment = static_cast<int>(scaled);
        if (segment >= sectors)
            return false;
        const float step = 1.0f / sectors;
        local = sectors * (t - step * segment);
        return true;
    }

    std::vector<Key> keys_;
};
