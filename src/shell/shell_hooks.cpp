#include "shell/shell_hooks.h"

#include "lesson/document/vex_doc.h"

namespace vexa {

ShellHooks::ShellHooks(CVexApp& app) : app_(app), scoreOptions_(nullptr) {}

void ShellHooks::OnNewDocument(CVexDoc& doc) {
    doc.SetScoreOptionsDialog(&scoreOptions_);
    auto flow = std::make_unique<LessonFlow>(doc);
    doc.SetFlowHandler(flow.get());
    flows_[&doc] = std::move(flow);
}

void ShellHooks::OnCloseDocument(CVexDoc& doc) {
    doc.SetFlowHandler(nullptr);
    doc.SetScoreOptionsDialog(nullptr);
    flows_.erase(&doc);
}

}  // namespace vexa
