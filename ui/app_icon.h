// The application icon, IDR_MAINFRAME: window icon and the About box's picture.
#pragma once

#include <QIcon>

QIcon LoadAppIcon();
