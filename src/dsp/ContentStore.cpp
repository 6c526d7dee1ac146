#include "dsp/ContentStore.h"

#include <xxhash.h>

namespace transfer_function_editor
{
namespace
{
std::uint64_t keyOf (const std::vector<double>& curve)
{
    if (curve.empty())
        return 0;
    return XXH3_64bits (curve.data(), curve.size() * sizeof (double));
}
} // namespace

std::uint64_t ContentStore::store (const std::vector<double>& curve)
{
    // Hashing needs no lock: only the map is shared.
    const auto key = keyOf (curve);

    const std::lock_guard<std::mutex> lock (mutex);
    auto& stored = curves[key];
    // Numeric comparison: a curve holding a NaN never equals the stored one and is stored afresh.
    if (stored != nullptr && *stored == curve)
        return key;

    stored = std::make_shared<const std::vector<double>> (curve);
    return key;
}

ContentStore::CurvePtr ContentStore::lookup (std::uint64_t key) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto found = curves.find (key);
    return found != curves.end() ? found->second : nullptr;
}
} // namespace transfer_function_editor
