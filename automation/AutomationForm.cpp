#include "automation/AutomationForm.h"

namespace automation {

const AutomationForm& ReferenceForm()
{
    static const AutomationForm form;
    return form;
}

} // namespace automation
