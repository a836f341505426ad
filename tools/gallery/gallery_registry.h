#pragma once

#include <functional>
#include <vector>

class QWidget;

// Every screen area registers the states it wants to be seen in. The gallery
// builds each scene as a child of a 1200 x 700 window, once per theme mode,
// and saves a grab of the window.
struct GalleryScene {
    const char* name;
    std::function<void(QWidget* window)> build;
};

std::vector<GalleryScene>& galleryScenes();

struct GalleryRegistrar {
    GalleryRegistrar(const char* name, std::function<void(QWidget*)> build)
    {
        galleryScenes().push_back({name, std::move(build)});
    }
};

#define GALLERY_CONCAT_INNER(a, b) a##b
#define GALLERY_CONCAT(a, b) GALLERY_CONCAT_INNER(a, b)

// GALLERY_SCENE(name, [](QWidget* window) -> void { ... });
// The name is a bare identifier; it names the PNG files (<name>-DARK.png).
#define GALLERY_SCENE(name, ...)                                      \
    static const GalleryRegistrar GALLERY_CONCAT(galleryScene_, name) \
    {                                                                 \
#name, __VA_ARGS__                                            \
    }
