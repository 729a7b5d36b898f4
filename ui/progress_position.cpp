/*
 * Clamps before setting: on a 1 to 10 bar, 0 becomes 1.
 */
#include "ui/progress_position.h"

#include <QProgressBar>

#include <algorithm>

void SetProgressPosition(QProgressBar& bar, int pos) {
    bar.setValue(std::clamp(pos, bar.minimum(), bar.maximum()));
}
