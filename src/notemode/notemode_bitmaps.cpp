/*
 * Finds a bitmap by number, first among the shared resources and then in a locked cache filled
 * from the Qt resources.
 */
#include "notemode/notemode_bitmaps.h"

#include <QImage>
#include <QString>

#include <map>
#include <mutex>

#include "platform/draw_bitmaps.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this function outside vexa.
static void RegisterNoteModeResources() { Q_INIT_RESOURCE(notemode_bitmaps); }

namespace vexa {

Bitmap LoadNoteModeBitmap(int id) {
    Bitmap shared = LoadBitmapResource(id);
    if (!shared.IsNull()) return shared;
    static std::mutex lock;
    static std::map<int, Bitmap> loaded;
    static std::once_flag registered;
    std::call_once(registered, RegisterNoteModeResources);
    std::lock_guard<std::mutex> guard(lock);
    auto it = loaded.find(id);
    if (it == loaded.end()) {
        const QImage image(QStringLiteral(":/notemode/%1.png").arg(id));
        // A failed load is stored too, so it is not tried again.
        it = loaded.emplace(id, Bitmap::FromImage(image)).first;
    }
    return it->second;
}

}  // namespace vexa
