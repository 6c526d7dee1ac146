/*
 * Returns the KXD_PRODUCT_VERSION build macro as the product's version.
 */
#include "ui/editor/ProductVersion.h"

namespace kxd
{
const char* productVersion()
{
    return KXD_PRODUCT_VERSION;
}
} // namespace kxd
