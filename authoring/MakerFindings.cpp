/*
 * Turns the maker's findings into report findings, one for one and in order, with the line kept
 * and the level taken from the rule.
 */
#include "MakerFindings.h"

#include <algorithm>
#include <memory>

namespace make {

check::Finding Found(const Finding& finding) {
    check::Finding found = Fault(finding.Line);
    found.Level = IsProblem(finding.Rule) ? check::Severity::Error : check::Severity::Note;
    found.Says = check::Message::Description;
    // A copy under shared ownership, so the result may outlive `finding`.
    found.With.Described = std::make_shared<const Finding>(finding);
    return found;
}

std::vector<check::Finding> Found(const std::vector<Finding>& findings) {
    std::vector<check::Finding> found(findings.size());
    std::transform(findings.begin(), findings.end(), found.begin(),
                   [](const Finding& finding) { return Found(finding); });
    return found;
}

}  // namespace make
