#pragma once

// Everything about cost centres, for a file that needs most of it. Each part has its own
// header: one cost centre (costcentre.h), the list (costcentrelist.h), the wizard that
// creates one (costcentrewizard.h), editing (costcentreedit.h), the linked note sheet
// (costcentrenotesheet.h), remarks (costcentreremarks.h), the contract end
// (contractend.h), deleting (costcentredelete.h), the bookings and documents
// (costcentrepayments.h) and the watched view (watchedcostcentres.h).
#include "contractend.h"
#include "costcentre.h"
#include "costcentredelete.h"
#include "costcentreedit.h"
#include "costcentrelist.h"
#include "costcentrenotesheet.h"
#include "costcentrepayments.h"
#include "costcentreremarks.h"
#include "costcentrewizard.h"
#include "watchedcostcentres.h"
