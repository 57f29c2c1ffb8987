# Writes the udev rule that lets the user at the seat open the amplifiers
# over USB without root: one line per USB model of the catalogue (vendor
# 04d8, the model id as product id), so that no other device of the vendor,
# whose id thousands of unrelated products share, is opened to the seat's
# user. Made at configure time from the catalogue: a new model is covered.
#
#   vek_write_udev_rule(OUTPUT CATALOGUE...)
function(vek_write_udev_rule output)
  set(ids)
  foreach(catalogue IN LISTS ARGN)
    file(READ ${catalogue} json)
    vek_usb_ids_of("${json}" ids)
  endforeach()
  list(REMOVE_DUPLICATES ids)
  list(SORT ids COMPARE NATURAL)
  set(rule "# Lets the user at the seat open VEK amplifiers over USB without root, for\n"
           "# vekusb and vekcfg: vendor 04d8, and only the product ids of the USB\n"
           "# models of the catalogues (made from them when the project was configured).\n")
  foreach(id IN LISTS ids)
    math(EXPR product "${id}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING ${product} 2 -1 digits)
    string(LENGTH ${digits} n)
    while(n LESS 4)
      set(digits "0${digits}")
      string(LENGTH ${digits} n)
    endwhile()
    string(TOLOWER ${digits} digits)
    string(APPEND rule "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"04d8\", ATTR{idProduct}==\"${digits}\", TAG+=\"uaccess\"\n")
  endforeach()
  file(WRITE ${output} ${rule})
endfunction()

# Appends to `out` the ids of the catalogue's DSPUSB models.
function(vek_usb_ids_of json out)
  set(ids ${${out}})
  string(JSON categories LENGTH "${json}" categories)
  math(EXPR last_category "${categories} - 1")
  foreach(c RANGE ${last_category})
    string(JSON devices LENGTH "${json}" categories ${c} devices)
    if(devices EQUAL 0)
      continue()
    endif()
    math(EXPR last_device "${devices} - 1")
    foreach(d RANGE ${last_device})
      string(JSON type GET "${json}" categories ${c} devices ${d} type)
      if(type STREQUAL "DSPUSB")
        string(JSON id GET "${json}" categories ${c} devices ${d} deviceId)
        list(APPEND ids ${id})
      endif()
    endforeach()
  endforeach()
  set(${out} ${ids} PARENT_SCOPE)
endfunction()
