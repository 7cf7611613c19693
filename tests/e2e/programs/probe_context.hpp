#pragma once
// The definition the window test programs share: a hidden "main" and a visible, centred,
// undecorated, fixed-size "splash", served the client's own assets.
#include <string>
#include <utility>

#include "common/window_labels.hpp"
#include "framework/context.hpp"
#include "main/embedded_assets.hpp"

namespace probe {

inline framework::WindowSettings probe_window(const std::string& caption_prefix, std::string label,
                                              std::string page, double width, double height) {
    framework::WindowSettings window;
    window.label = std::move(label);
    window.page = std::move(page);
    window.caption = caption_prefix + " " + window.label;
    window.width = width;
    window.height = height;
    return window;
}

inline framework::RgbaImage square_image(std::span<const std::uint8_t> pixels, std::uint32_t side) {
    return framework::RgbaImage{side, side, {pixels.begin(), pixels.end()}};
}

// `main_window` comes in as the program wants it; it is made hidden here.
inline framework::AppContext splash_and_hidden_main(const std::string& product,
                                                    framework::WindowSettings main_window) {
    framework::AppContext context;
    context.package.product_name = product;
    context.identifier = "quorvale.client";
    main_window.start_visible = false;
    framework::WindowSettings splash =
        probe_window(product, std::string(quorvale::splash_window_label), "splash.html", 540, 350);
    splash.decorated = false;
    splash.resizable = false;
    splash.centered = true;
    context.window_settings = {std::move(main_window), std::move(splash)};
    context.assets = quorvale::embedded_asset_table();
    context.window_icon = square_image(quorvale::embedded_window_icon_rgba(), quorvale::window_icon_side);
    return context;
}

}  // namespace probe
