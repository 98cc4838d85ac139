#include "shell/shell_hooks.h"

#include "lesson/vex_doc.h"

namespace vexa {

void ShellHooks::OnNewDocument(CVexDoc& doc) {
    auto flow = std::make_unique<LessonFlow>(doc);
    doc.SetFlowHandler(flow.get());
    flows_[&doc] = std::move(flow);
}

void ShellHooks::OnCloseDocument(CVexDoc& doc) {
    doc.SetFlowHandler(nullptr);
    flows_.erase(&doc);
}

}  // namespace vexa
