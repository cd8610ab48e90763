#pragma once
// The pictures of menu items and buttons: a sprite-frame name, or an image file when no frame
// has that name.

#include <string>

namespace pk {

class Node;
class Sprite;

/// Null (after the loader's log line) when neither exists.
Sprite* createWidgetPicture(const std::string& name);

/// Adds the picture centred in the widget's content rectangle; null pictures are skipped.
void addWidgetPicture(Node* widget, Sprite* picture);

} // namespace pk
