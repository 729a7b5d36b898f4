// A drop-down list that says when its list is about to drop down, so that the
// window can size the list first.
#pragma once

#include <QComboBox>

class DropDownList : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;

signals:
    void aboutToDropDown();
};
