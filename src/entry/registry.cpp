#include "formregistry.h"

namespace pk {

// Forms opened modally through openBase, in the order the names are tested.
const FormTable &modalForms()
{
    static const FormTable table{};
    return table;
}

// Forms opened as child windows through openFrmBase, in the order the names are tested.
const FormTable &windowForms()
{
    static const FormTable table{};
    return table;
}

} // namespace pk
