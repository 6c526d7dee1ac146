#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace dsp_core
{
// Precomputed harmonic curves H_0 .. H_maxHarmonic over kCurveTableSize points, through which a
// list of harmonic coefficients becomes a curve value. Table 0 is all zeros: a constant term has
// no place in the basis. Built once after construction and read-only afterwards.
class ChebyshevBasis
{
public:
    explicit ChebyshevBasis (int maxHarmonic);

    // A built basis over [-1, 1], shared by every user that asks for the same size while one is
    // alive: it never changes once built, and at 200 harmonics it holds 26 MB.
    static std::shared_ptr<const ChebyshevBasis> getShared (int maxHarmonic);

    // Fills the tables at x = lower + k (upper - lower) / (n - 1), limited to [-1, 1]. A built
    // basis stays as it is, whatever bounds are asked for.
    void build (double lower, double upper);

    // The sum of coefficient n times H_n at the sample nearest to x, for n = 1 .. maxHarmonic.
    // 0 unless maxHarmonic + 1 coefficients are given (coefficient 0 is ignored) and the basis is built.
    double weightedSum (double x, const std::vector<double>& coefficients) const;

    int getMaxHarmonic() const { return maxHarmonic; }
    bool isBuilt() const { return built; }
    int getTableSize() const { return tableSize; }

    // Table n (0 .. maxHarmonic) once built.
    const std::vector<double>& getTable (int harmonic) const { return tables[(std::size_t) harmonic]; }

private:
    int maxHarmonic;
    std::vector<std::vector<double>> tables;
    bool built = false;
    int tableSize = 0;
};
} // namespace dsp_core
