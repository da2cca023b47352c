// The templates of the Edit Users and Add User dialogs.
#pragma once
#include "platform/pm/resource.h"
#include <vector>

std::vector<DialogTemplate> UserDialogTemplates();
// The same templates as a set of their own, for PmRegisterResources.
const ResourceSet* UserDialogResources();
