#pragma once

// The product's version as users see it (the build's project version); the update check compares
// the same value. The VST3 identity carries a version of its own.
namespace kxd
{
const char* productVersion();
}
