#include "ui/CurrentLanguageModel.h"

namespace zarnet_application
{
CurrentLanguageModel::CurrentLanguageModel() = default;

CurrentLanguageModel::~CurrentLanguageModel() = default;
}
