#include "widgets/DialogTypes.h"

void RegisterDialogTypes()
{
    // Nothing of this group is placed by layer files: its owners create it.
}
