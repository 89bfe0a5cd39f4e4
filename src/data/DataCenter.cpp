/*
 * Constructor and destructor are defaulted; the slot set is a member built with this object.
 */
#include "data/DataCenter.h"

namespace zarnet_data
{
DataCenter::DataCenter() = default;

DataCenter::~DataCenter() = default;
}
