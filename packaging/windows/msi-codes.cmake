# The MSI package's codes: one upgrade code for every version, so that a
# later package replaces an earlier one, and a product code of each version,
# derived from the two (the same version always has the same code).
set(ZORVADIN_MSI_UPGRADE_CODE "6F3B2C1E-8D4A-4E7B-9A51-2C7D0E9F4B36")
function(zorvadin_msi_product_code out version)
  string(UUID code NAMESPACE "${ZORVADIN_MSI_UPGRADE_CODE}" NAME "product ${version}" TYPE SHA1 UPPER)
  set(${out} "${code}" PARENT_SCOPE)
endfunction()
