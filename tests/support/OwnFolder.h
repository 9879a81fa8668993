#pragma once
// Every test program works in a folder of its own: made when the program starts (before any static
// object looks at the prefix), removed when it ends, whatever KESTRIX_PREFIX, HOME and XDG_* said
// when it was started. Its prefix, home, settings, runtime, cache, data, state and temporary
// folders lie in it. A child that the program starts again (ChildProgram) works in its parent's.
#include <QString>

namespace testsupport {

// The environment variable that hands the parent's folder to a child it starts again. The child
// takes that folder only when it is an existing folder of this user's that no one else may enter,
// and its KESTRIX_PREFIX, HOME and XDG_CONFIG_HOME are exactly the parent's folders in it;
// otherwise it makes one of its own.
inline constexpr char kParentFolderVariable[] = "KX_TEST_PARENT_FOLDER";

// The program's own folder (absolute, as made).
QString OwnFolder();
// The prefix in it: what KESTRIX_PREFIX was set to at the start.
QString OwnPrefix();
// True when this process made its folder (and so removes it at its end); false in a child that
// works in its parent's.
bool MadeOwnFolder();

// Removes `path` and everything below it, as rm -rf does: a link there is removed, never followed.
// Only inside the program's own folder (a QTemporaryDir of the test lies there too): the path is
// made absolute and every folder on its way resolved, so neither ".." nor a link in the way leads
// the removal anywhere else. Any other path (the own folder itself among them) is refused with a
// test failure. True when nothing stands at `path` afterwards.
bool RemoveOwnTree(const QString& path);

// For the test main: removes the folder at the end of the program, when this process made it.
void RemoveOwnFolderAtEnd();

} // namespace testsupport
