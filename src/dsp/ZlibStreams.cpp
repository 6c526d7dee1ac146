/*
 * Runs zlib inflate and deflate over whole in-memory buffers, one call each, with one stream
 * object of each kind per thread. Each call resets its thread's stream and feeds it all input at
 * once with Z_FINISH, so no stream is shared between threads. A stream whose init failed stays
 * unready, and every call on it fails.
 */
#include "dsp/ZlibStreams.h"

#include <zlib.h>

#include <limits>

namespace dsp_core::zlib_streams
{
namespace
{
// The stream states are kept per thread and reset between streams: setting one up costs more than
// compressing a curve.
class Deflater
{
public:
    Deflater (int level, int strategy)
    {
        // Window bits 15 and memory level 8 give a zlib-wrapped stream with the library's default
        // sizes; level and strategy come from the caller.
        ready = deflateInit2 (&stream, level, Z_DEFLATED, 15, 8, strategy) == Z_OK;
    }
    ~Deflater()
    {
        if (ready)
            deflateEnd (&stream);
    }
    Deflater (const Deflater&) = delete;
    Deflater& operator= (const Deflater&) = delete;

    juce::MemoryBlock compress (const void* data, size_t size)
    {
        // Sizes above uInt cannot be passed in one call. The reset clears state left by this
        // thread's previous stream.
        if (!ready || size > (size_t) std::numeric_limits<uInt>::max() || deflateReset (&stream) != Z_OK)
            return {};
        // deflateBound is the largest possible output for this input, so one Z_FINISH call must
        // end the stream and anything else is a failure; the block is then cut to the bytes
        // written.
        juce::MemoryBlock out ((size_t) deflateBound (&stream, (uLong) size));
        stream.next_in = const_cast<Bytef*> (static_cast<const Bytef*> (data));
        stream.avail_in = (uInt) size;
        stream.next_out = static_cast<Bytef*> (out.getData());
        stream.avail_out = (uInt) out.getSize();
        if (deflate (&stream, Z_FINISH) != Z_STREAM_END)
            return {};
        out.setSize ((size_t) stream.total_out);
        return out;
    }

private:
    z_stream stream {};
    bool ready = false;
};

class Inflater
{
public:
    Inflater() { ready = inflateInit (&stream) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd (&stream);
    }
    Inflater (const Inflater&) = delete;
    Inflater& operator= (const Inflater&) = delete;

    InflateResult inflateInto (const void* data, size_t size, std::int64_t maxBytes,
                               std::vector<std::uint8_t>& out)
    {
        out.clear();
        // A size or cap above uInt does not fit zlib's counters, so such input is reported as
        // Damaged.
        if (!ready || data == nullptr || size == 0 || maxBytes <= 0
            || size > (size_t) std::numeric_limits<uInt>::max()
            || maxBytes > (std::int64_t) std::numeric_limits<uInt>::max() || inflateReset (&stream) != Z_OK)
            return InflateResult::Damaged;

        // The whole cap is allocated up front so that one inflate call can run up to it.
        out.resize ((size_t) maxBytes);
        stream.next_in = const_cast<Bytef*> (static_cast<const Bytef*> (data));
        stream.avail_in = (uInt) size;
        stream.next_out = out.data();
        stream.avail_out = (uInt) out.size();
        const int result = inflate (&stream, Z_FINISH);
        if (result == Z_STREAM_END)
        {
            out.resize ((size_t) stream.total_out);
            return InflateResult::Complete;
        }
        // Z_BUF_ERROR with no output room left means the cap was hit before the end, and out keeps
        // all maxBytes. With room left it means the input ran out, which counts as Damaged.
        if (result == Z_BUF_ERROR && stream.avail_out == 0)
            return InflateResult::CapReached;
        out.clear();
        return InflateResult::Damaged;
    }

private:
    z_stream stream {};
    bool ready = false;
};
} // namespace

InflateResult inflateCapped (const void* data, size_t size, std::int64_t maxBytes,
                             std::vector<std::uint8_t>& out)
{
    // thread_local gives each calling thread its own inflater, built on its first call and reused
    // afterwards.
    thread_local Inflater inflater;
    return inflater.inflateInto (data, size, maxBytes, out);
}

juce::MemoryBlock deflateHuffmanOnly (const void* data, size_t size)
{
    thread_local Deflater deflater (Z_DEFAULT_COMPRESSION, Z_HUFFMAN_ONLY);
    return deflater.compress (data, size);
}

juce::MemoryBlock deflateBestCompression (const void* data, size_t size)
{
    thread_local Deflater deflater (Z_BEST_COMPRESSION, Z_DEFAULT_STRATEGY);
    return deflater.compress (data, size);
}
} // namespace dsp_core::zlib_streams
