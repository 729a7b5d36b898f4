/*
 * Emitting before the base call lets directly connected slots finish before the list opens.
 */
#include "ui/drop_down_list.h"

void DropDownList::showPopup() {
    emit aboutToDropDown();
    QComboBox::showPopup();
}
