// The functions the page's runtime gives a program, as imports of the
// module "con" (web/runtime/: contract.mjs names those the page's console
// answers, program.mjs serves the rest). A declaration marked
// CON_PAGE(name) is the import of that name.
#pragma once

#define CON_PAGE(name) __attribute__((import_module("con"), import_name(#name)))
