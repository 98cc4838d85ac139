#include "shell/shell_hooks.h"

#include "lesson/vex_doc.h"

namespace vexa {

void ShellHooks::OnNewDocument(CVexDoc&) {}
void ShellHooks::OnCloseDocument(CVexDoc&) {}

}  // namespace vexa
