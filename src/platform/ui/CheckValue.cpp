/*
 * Maps a check box to the values 0, 1 and 2 and back, with the third state enabled just while the
 * box is grey.
 */
#include "platform/ui/CheckValue.h"

#include <QCheckBox>

namespace ui {

int32_t CheckValue(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}

void SetCheckValue(QCheckBox* box, int32_t value) {
    // Values other than 1 and 2 clear the box, so -1 reads back as 0.
    if (value != 2) {
        box->setCheckState(value == 1 ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // Once per box: leaving the grey state drops the third state.
    if (!box->property("qcGreyWatch").toBool()) {
        // The mark lives on the box, so repeated calls add no second connection.
        box->setProperty("qcGreyWatch", true);
        QObject::connect(box, &QCheckBox::stateChanged, box, [box](int state) {
            if (state != Qt::PartiallyChecked) box->setTristate(false);
        });
    }
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
}

}  // namespace ui
