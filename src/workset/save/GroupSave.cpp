#include "workset/save/GroupSave.h"

namespace wssave {

GroupSaveSettings& GroupSaveState() {
    static GroupSaveSettings state;
    return state;
}

}  // namespace wssave
