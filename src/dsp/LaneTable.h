#pragma once

#include <initializer_list>
#include <vector>

namespace dsp_core
{
// The samples of one lane. It is a std::vector<double> whose assignments never give away or
// replace its storage: assigning (also from a temporary) copies into the existing buffer, and
// records trade buffers only by swap. The lane model reserves every lane's buffer once, so a
// table that the render thread is reading is never freed or reallocated under it.
//
// Writers keep to that: assign, resize up to kCurveTableSize, clear, or write samples; never
// shrink_to_fit, and never move a std::vector into it through a base reference.
class LaneTable : public std::vector<double>
{
public:
    using std::vector<double>::vector;

    LaneTable() = default;
    LaneTable (const LaneTable&) = default;
    LaneTable (LaneTable&&) = default;
    LaneTable (const std::vector<double>& samples)
        : std::vector<double> (samples)
    {
    }
    ~LaneTable() = default;

    LaneTable& operator= (const LaneTable& other)
    {
        copyFrom (other);
        return *this;
    }

    LaneTable& operator= (LaneTable&& other)
    {
        copyFrom (other);
        return *this;
    }

    LaneTable& operator= (const std::vector<double>& samples)
    {
        copyFrom (samples);
        return *this;
    }

    LaneTable& operator= (std::initializer_list<double> samples)
    {
        assign (samples.begin(), samples.end());
        return *this;
    }

    void swap (LaneTable& other) noexcept { std::vector<double>::swap (other); }
    friend void swap (LaneTable& a, LaneTable& b) noexcept { a.swap (b); }

private:
    void copyFrom (const std::vector<double>& samples)
    {
        if (&samples != this)
            assign (samples.begin(), samples.end());
    }
};
} // namespace dsp_core
