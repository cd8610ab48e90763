#pragma once
// The two pictures of menu items and buttons: the normal one, and the one shown while the finger
// is on the widget. A name is a sprite-frame name, or an image file when no frame has that name.

#include <string>

namespace pk {

class Node;
class Sprite;

/// Loads both pictures (an empty pressed name means none; a missing one is null after the
/// loader's log line), sizes the widget to the normal picture and adds them centred in it, the
/// pressed one hidden.
void addWidgetPictures(Node* widget, const std::string& normalName, const std::string& pressedName, Sprite*& normal,
                       Sprite*& pressed);

/// Shows the pressed picture in place of the normal one; without a pressed picture the normal
/// one stays.
void showWidgetPressed(Sprite* normal, Sprite* pressed, bool isPressed);

} // namespace pk
