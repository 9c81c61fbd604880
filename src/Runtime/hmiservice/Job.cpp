/*
 * Holds the virtual destructor, so deleting through a Job pointer also destroys the derived rule.
 */
#include "Job.h"

Job::~Job() = default;
