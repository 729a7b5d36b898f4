#include "ui/app_icon.h"

#include <QString>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static bool InitIconResources() {
    // The resources live in a static library; naming them here keeps the
    // linker from dropping them.
    Q_INIT_RESOURCE(quillmere);
    return true;
}

QIcon LoadAppIcon() {
    static const bool registered = InitIconResources();
    (void)registered;
    QIcon icon;
    for (const int size : {32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/quillmere-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
