#include "fairy/Faerie.h"

#include "foundation/Log.h"

namespace {
void NotBuiltYet()
{
    static bool told = false;
    if (!told) {
        told = true;
        gameLog.Write("Faerie: the fairy is not built yet");
    }
}
}  // namespace

Point Faerie::GetHeadPoint() const
{
    NotBuiltYet();
    return Point(0, 0);
}

bool Faerie::IsJobMessageDelivered() const
{
    NotBuiltYet();
    return true;
}

bool Faerie::IsJobHintShown() const
{
    NotBuiltYet();
    return true;
}
