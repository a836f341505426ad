// halvane-gallery <output folder> [scene ...]
// Renders every registered scene (or only the named ones) in both theme modes,
// offscreen, into <output folder>/<scene>-<mode>.png.

#include "gallery_registry.h"

#include "core/state/global_notify.h"
#include "core/state/names.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPalette>
#include <QTextStream>
#include <QWidget>

#include <cstdio>

// Runs the gallery: registrars in the scene files fill this list before main starts, and main
// renders each wanted scene once per theme mode into a PNG, going on after a failure and reporting
// it in the exit code. The list is a function-local static, created on first use, because static
// objects in different source files are set up in no fixed order and the first registrar must
// already find it.
std::vector<GalleryScene>& galleryScenes()
{
    static std::vector<GalleryScene> scenes;
    return scenes;
}

namespace {

constexpr int windowWidth = 1200;
constexpr int windowHeight = 700;

void useApplicationFont()
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    // Without an explicit CJK SC family, fontconfig may pick Japanese glyph forms.
    font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(font);
}

// Pumps posted events so deferred layout, polish and deleteLater settle.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

bool renderScene(const GalleryScene& scene, const QString& mode, const QDir& out)
{
    // Has to precede the build, since scenes read the theme while they make their widgets.
    GlobalNotify::instance().setThemeMode(mode);
    // Lives on the stack, so its child widgets go with it and the next scene starts with an empty
    // window.
    QWidget window;
    window.setFixedSize(windowWidth, windowHeight);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, GlobalNotify::instance().theme().bg.value_or(Qt::black));
    window.setPalette(palette);
    window.show();
    settle();
    scene.build(&window);
    settle();
    const QString file = out.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(scene.name), mode));
    const bool saved = window.grab().save(file);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << file << Qt::endl;
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is made, which picks its platform plugin then. A value
    // given from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    useApplicationFont();
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: halvane-gallery <output folder> [scene ...]\n");
        return 2;
    }
    QDir out(args.first());
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.first()));
        return 1;
    }
    const QStringList only = args.mid(1);
    bool ok = true;
    for (const GalleryScene& scene : galleryScenes()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(scene.name)))
            continue;
        // renderScene stands left of the &&, so the remaining pictures are still drawn after one
        // has failed.
        for (const QString& mode : {QString(THEME_MODE::DARK), QString(THEME_MODE::LIGHT)})
            ok = renderScene(scene, mode, out) && ok;
    }
    return ok ? 0 : 1;
}
