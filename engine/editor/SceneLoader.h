// Building node trees from our editor scene files ("girl.csb", JSON; the format is in README.md here),
// and remembering which file each built root came from, so that scripted runs can aim at
// "playButtonAnimation.csb" and `dump` can name files. The file of a root is kept in a side table keyed
// by the node and watched with a WeakRef, so Node itself carries nothing for us.
#pragma once

#include <string>

namespace tl {

class Node;

// A new tree (autoreleased root), or null with one line logged: "missing asset: FILE" or
// "bad scene: FILE: WHERE: WHY". Inside a tree that loads, a missing image leaves an empty sprite of
// the file's size, and a nested file that fails (or includes itself) leaves an empty node; the line
// for it is logged and loading carries on.
Node* loadScene(const std::string& file);

// The editor file `node` is the root of ("girl.csb"; nested file roots too), or "".
std::string sceneFileOf(const Node* node);

}  // namespace tl
