#pragma once
// RGBA images of the definition as GdkPixbufs.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "framework/image.hpp"
#include "gobject_ptr.hpp"

namespace framework::detail {

// Empty when the image has no pixels or fewer bytes than width x height x 4.
GObjectPtr<GdkPixbuf> pixbuf_from_rgba(const RgbaImage& image);

}  // namespace framework::detail
