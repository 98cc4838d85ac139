#include "draw/draw_bitmaps.h"

#include <QImage>
#include <QString>

#include <map>
#include <mutex>

// Outside any namespace, as the resource initialiser's name requires. The
// library is static, so the resources are registered on first use rather
// than trusting a static initialiser that the linker may leave out.
static void RegisterGlyphResources() {
    Q_INIT_RESOURCE(glyphs);
    Q_INIT_RESOURCE(area_bitmaps);
}

namespace vexa {

Bitmap LoadBitmapResource(int id) {
    static std::mutex lock;
    static std::map<int, Bitmap> loaded;
    static std::once_flag registered;
    std::call_once(registered, RegisterGlyphResources);
    std::lock_guard<std::mutex> guard(lock);
    auto it = loaded.find(id);
    if (it == loaded.end()) {
        const QImage image(QStringLiteral(":/bitmaps/%1.png").arg(id));
        Bitmap bitmap = Bitmap::FromImage(image);
        bitmap.SetResourceId(id);
        it = loaded.emplace(id, bitmap).first;
    }
    return it->second;
}

}  // namespace vexa
