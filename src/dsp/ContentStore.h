#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace transfer_function_editor
{
// Curves kept by content under their XXH3 64-bit hash, so that many editor snapshots holding the
// same curve share one copy. Stored curves are immutable and never removed; readers get shared
// ownership, so a curve stays valid for them even if its key is later given another curve (a hash
// collision, or a curve with NaN samples stored again). Safe for any thread.
class ContentStore
{
public:
    using CurvePtr = std::shared_ptr<const std::vector<double>>;

    ContentStore() = default;
    ContentStore (const ContentStore&) = delete;
    ContentStore& operator= (const ContentStore&) = delete;

    // The curve's key, the XXH3 64-bit hash of its samples' bytes (0 for the empty curve); stores a copy
    // unless an equal curve is held under that key. Storing an unchanged curve allocates nothing.
    std::uint64_t store (const std::vector<double>& curve);

    // The curve stored under the key, or null.
    CurvePtr lookup (std::uint64_t key) const;

private:
    mutable std::mutex mutex;
    std::unordered_map<std::uint64_t, CurvePtr> curves;
};
} // namespace transfer_function_editor
