#include "story/actions/tesActTransform.h"

void tesActTransform::FollowManipulator(bool on)
{
    // Following needs the editor's scene manipulator, which a game or the runner does not have.
    (void)on;
    m_following = false;
}
